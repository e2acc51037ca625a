// proj2.cpp
#include <iostream>
#include "MyString.h"
using namespace std;

int main()
{
    // The 10-character string prints 10, then its characters in reverse order.
    MyString s("Visual C++");
    cout << s.length() << endl;
    s.reverse();
    cout << s.c_str() << endl;
    return 0;
}
