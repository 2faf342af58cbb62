#pragma once
// The program's start once the application object exists: both windows, then the main loop.

namespace quillsum {

// Loads the decimal separator, creates the main window and the hidden help window, shows the
// main window and runs the main loop until the main window closes. Returns the loop's status.
int RunProgram();

// Settings that must be made before the application object is created: the layout is drawn
// in pixels as designed, never rescaled for the screen.
void PrepareApplication();

}  // namespace quillsum
