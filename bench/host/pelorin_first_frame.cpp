// Pelorin's own start, ending once its window has painted the first frame: a whole process
// from exec to the first frame on screen, for timing from outside. Compare it with
// bare_first_frame under the same X server.

#include "bench/host/first_frame_watch.h"
#include "host/host_window.h"
#include "host/program.h"

int main(int argc, char** argv)
{
    return pelorin::runProgram(argc, argv,
                               [](pelorin::HostWindow& window) { new pelorin::bench::FirstFrameWatch(&window); });
}
