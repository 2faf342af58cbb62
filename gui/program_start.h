#pragma once
// The program's start once the application object exists: both windows, then the main loop.

namespace quillsum {

// Loads the decimal separator, creates the main window (the help window follows on first use),
// shows the main window and runs the main loop until the main window closes. Returns the
// loop's status.
int RunProgram();

// Settings that must be made before the application object is created: the layout is drawn
// in pixels as designed, never rescaled for the screen.
void PrepareApplication();

// The command line the toolkit gets: the program's name only. The program takes no arguments,
// so none of Qt's own options (-stylesheet, -qwindowtitle, -reverse, ...) may reach it.
class TToolkitArguments {
public:
    // programName may be null (a start with an empty argument list); a fixed name stands in.
    explicit TToolkitArguments(char* programName);
    // Both live as long as this object; the application object keeps references to them.
    int& Count() { return count_; }
    char** Values() { return values_; }

private:
    int count_ = 1;
    char* values_[2];
};

}  // namespace quillsum
