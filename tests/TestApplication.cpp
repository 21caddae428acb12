/*
 * Makes the tests' Qt application; argc and argv must outlive it.
 */
#include "TestApplication.h"

std::unique_ptr<QGuiApplication> createTestApplication(int& argc, char** argv)
{
    return std::make_unique<QGuiApplication>(argc, argv);
}
