// An interpreter that dies by a signal as soon as it starts.
#include <cstdlib>

int main() { std::abort(); }
