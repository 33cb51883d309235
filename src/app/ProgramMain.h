#pragma once

// The mirabook program: its arguments, the data home, the hand-over to a
// running instance, the start-up and the console. Answers the exit status.
namespace mirabook {
int run(int argc, char** argv);
}
