// Stavora: the label designer and printing program.
#include "app/application.h"
#include "app/program.h"

int main(int argc, char** argv)
{
    StavoraApplication app(argc, argv);
    return RunStavora(app);
}
