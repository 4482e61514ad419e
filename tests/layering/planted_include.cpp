// A file planted among a library's sources: it includes a header its library
// may include (GLT_ALLOWED_INCLUDE), then one that no link of the library
// allows (GLT_PLANTED_INCLUDE). The build must fail on the second, and only
// there: that the first is found shows the file sits where the library's
// own sources do.
#include GLT_ALLOWED_INCLUDE
#include GLT_PLANTED_INCLUDE
