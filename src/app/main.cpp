/*
 * Passes the command line to carombMain and returns its result as exit status.
 */
#include "app/Entry.h"

int main(int argc, char **argv)
{
    return caromba::carombMain(argc, argv);
}
