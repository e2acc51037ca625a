// Shape.h
#ifndef SHAPE_H
#define SHAPE_H

#include <iostream>
using namespace std;

class Shape {
public:
    Shape(const char *n) : name(n) {}
    // Virtual, so that deleting through a Shape pointer also runs the derived destructor.
    virtual ~Shape() {}
    virtual double area() const = 0;
    // area() is dispatched virtually, so each shape prints the result of its own formula.
    void show() const { cout << name << ": " << area() << endl; }
private:
    const char *name;
};

class Circle : public Shape {
public:
    Circle(double r) : Shape("Circle"), radius(r) {}
    // Uses 3.14 for pi, so radius 10 gives 314.
    double area() const { return 3.14 * radius * radius; }
private:
    double radius;
};

class Rect : public Shape {
public:
    Rect(double w, double h) : Shape("Rect"), width(w), height(h) {}
    double area() const { return width * height; }
private:
    double width, height;
};

#endif
