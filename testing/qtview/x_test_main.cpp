// The main of a test program whose tests need a real X display: they run on
// the xcb platform of an X server of the program's own.
#include "testing/qtview/x_server.hpp"

int main(int argc, char** argv) { return qtview::test::RunTestsOnOwnXServer(argc, argv); }
