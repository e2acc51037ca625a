// MyString.cpp
#include <cstring>
#include "MyString.h"

MyString::MyString(const char *s)
{
    // One extra byte holds the terminating null that strcpy copies.
    str = new char[strlen(s) + 1];
    strcpy(str, s);
}

MyString::~MyString()
{
    delete[] str;
}

int MyString::length() const
{
    int n = 0;
    while (str[n] != '\0')
        n++;
    return n;
}

void MyString::reverse()
{
    int n = length();
    // Swaps mirrored pairs up to the middle; with n = 5 only i = 0 and i = 1 swap, and the centre
    // character stays where it is.
    for (int i = 0; i < n / 2; i++) {
        char t = str[i];
        str[i] = str[n - 1 - i];
        str[n - 1 - i] = t;
    }
}
