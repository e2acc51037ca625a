// proj2.cpp
#include <iostream>
#include "IntStack.h"
using namespace std;

int main()
{
    IntStack s;
    // Pushes 1, 4, 9, 16 and 25, so the pops print them reversed: 25 16 9 4 1.
    for (int i = 1; i <= 5; i++)
        s.push(i * i);
    while (!s.isEmpty())
        cout << s.pop() << ' ';
    cout << endl;
    return 0;
}
