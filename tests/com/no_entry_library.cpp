// A shared library that is no server: it exports none of the entry points.
extern "C" int StavoraNotAServer()
{
    return 42;
}
