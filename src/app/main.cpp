#include "core/Entry.h"

int main(int argc, char **argv)
{
    return CarombMain(argc, argv);
}
