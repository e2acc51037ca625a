// proj1.cpp
#include <iostream>
using namespace std;

class Complex {
public:
    // Both parts default to 0, so Complex() is zero and Complex(x) is a real number.
    Complex(double r = 0, double i = 0) : re(r), im(i) {}
    Complex operator+(const Complex &c) const;
    // ERROR  **********found**********
    friend ostream operator<<(ostream &os, const Complex &c);
private:
    double re, im;
};

Complex Complex::operator+(const Complex &c) const
{
    // ERROR  **********found**********
    return Complex(re + c.re, im + c.re);
}

ostream &operator<<(ostream &os, const Complex &c)
{
    // Writes a literal '+' between the parts, so re 1 and im -2 print as 1+-2i.
    os << c.re << '+' << c.im << 'i';
    // ERROR  **********found**********
    return c;
}

int main()
{
    Complex c1(1.5, 2.5), c2(3, 1);
    Complex c3 = c1 + c2;
    cout << c3 << endl;
    return 0;
}
