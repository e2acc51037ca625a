// IntStack.cpp
#include "IntStack.h"

// Starts at -1 so that isEmpty holds before any push.
IntStack::IntStack() : top(-1) {}

bool IntStack::isEmpty() const
{
    return top == -1;
}

bool IntStack::isFull() const
{
    return top == MAXSIZE - 1;
}

void IntStack::push(int x)
{
    if (isFull())
        return;
    // Pre-increment moves top from -1 to 0 on the first push, so data[0] is filled first.
    data[++top] = x;
}

int IntStack::pop()
{
    return data[top--];
}
