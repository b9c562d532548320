// A valid shared library that lacks the application entry.
extern "C" __attribute__((visibility("default"))) int pelorin_something_else()
{
    return 0;
}
