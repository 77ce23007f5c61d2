// lintorra-render: `lintorra-cli render`, which lintorra-cli hands over to
// this program so that no other command of it loads Qt.
#include "cli/CommandLine.h"
#include "cli/Commands.h"

int main(int argc, char** argv) { return RunCommandLine(argc, argv, AddRenderCommand); }
