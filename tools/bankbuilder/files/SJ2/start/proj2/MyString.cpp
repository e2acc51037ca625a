// MyString.cpp
#include <cstring>
#include "MyString.h"

MyString::MyString(const char *s)
{
    //**********found**********
    str = new char[____________];
    // Copies s together with its terminating null into the new buffer.
    strcpy(str, s);
}

MyString::~MyString()
{
    //**********found**********
    ____________;
}

// Counts the characters up to the terminating null, as strlen would.
int MyString::length() const
{
    int n = 0;
    //**********found**********
    while (____________)
        n++;
    return n;
}

void MyString::reverse()
{
    int n = length();
    for (int i = 0; i < n / 2; i++) {
        char t = str[i];
        //**********found**********
        str[i] = ____________;
        // The saved left character goes to the mirrored slot, which completes the swap.
        str[n - 1 - i] = t;
    }
}
