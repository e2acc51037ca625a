// IntStack.cpp
#include "IntStack.h"

//**********found**********
IntStack::IntStack() : ____________ {}

// Relies on top holding -1 for an empty stack.
bool IntStack::isEmpty() const
{
    return top == -1;
}

bool IntStack::isFull() const
{
    //**********found**********
    return ____________;
}

void IntStack::push(int x)
{
    // A push onto a full stack is dropped and gives no signal.
    if (isFull())
        return;
    //**********found**********
    ____________ = x;
}

int IntStack::pop()
{
    //**********found**********
    return ____________;
}
