#pragma once
// A command-line tool's arguments as the user typed them.

#include <string>
#include <vector>

namespace quillsum {

// The arguments after the program's name, in UTF-8. Windows hands a program its command line in
// UTF-16 and argv in the ANSI code page, which has no form for many a name: the arguments are
// taken from the command line itself there (CommandLineToArgvW), and from argv elsewhere.
std::vector<std::string> ToolArguments(int argc, char** argv);

}  // namespace quillsum
