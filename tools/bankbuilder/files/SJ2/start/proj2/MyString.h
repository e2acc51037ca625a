// MyString.h
#ifndef MYSTRING_H
#define MYSTRING_H

class MyString {
public:
    MyString(const char *s);
    ~MyString();
    int length() const;
    void reverse();
    const char *c_str() const { return str; }
private:
    // Owned buffer, allocated by the constructor and freed by the destructor.
    char *str;
};

#endif
