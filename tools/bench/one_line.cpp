// The start-up benchmark's yardstick: a trivial C++ program that prints one line.
#include <iostream>

int main()
{
    std::cout << "one line\n";
    return 0;
}
