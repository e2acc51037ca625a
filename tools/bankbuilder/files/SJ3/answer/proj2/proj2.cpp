// proj2.cpp
#include "Shape.h"

int main()
{
    Shape *shapes[2];
    shapes[0] = new Circle(10);
    shapes[1] = new Rect(3, 5);
    // Prints "Circle: 314" and then "Rect: 15".
    for (int i = 0; i < 2; i++)
        shapes[i]->show();
    // Deletes through base pointers, which relies on Shape's virtual destructor.
    for (int i = 0; i < 2; i++)
        delete shapes[i];
    return 0;
}
