// proj1.cpp
#include <iostream>
using namespace std;

// A rectangle fixed by its width and height at construction; no member changes them afterwards.
class Rectangle {
public:
    Rectangle(double w, double h) : width(w), height(h) {}
    double area() const { return width * height; }
    // Twice the sum of the sides: a 3 by 4 rectangle gives 2 * (3 + 4) = 14, and its area is 12.
    double perimeter() const { return 2 * (width + height); }
private:
    double width, height;
};

int main()
{
    // ERROR  **********found**********
    Rectangle r = new Rectangle(3, 4);
    // ERROR  **********found**********
    cout << "area: " << r.area() << endl;
    cout << "perimeter: " << r->perimeter() << endl;
    // ERROR  **********found**********
    delete [] r;
    return 0;
}
