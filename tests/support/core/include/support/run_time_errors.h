// A run-time error of the game fails the test it happens in. The game ends
// such an error with status 0, which would pass a test binary whose code
// under test raised one, its failures lost: so in every binary that links
// glt_test_core the error throws std::runtime_error with the report
// instead, and GoogleTest counts the exception as the test's failure.
#pragma once

// For what checks the game's own end (the child of a death test, a test
// binary run as a program of the chain): the error ends the program as it
// does in the game, with the report and status 0.
void endRunTimeErrorsAsTheGameDoes();
