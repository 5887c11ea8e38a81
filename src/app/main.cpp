#include "app/Entry.h"

int main(int argc, char **argv)
{
    return caromba::CarombMain(argc, argv);
}
