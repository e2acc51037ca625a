// IntStack.h
#ifndef INTSTACK_H
#define INTSTACK_H

// Fixed capacity shared by every IntStack; the valid indices of data are 0..9.
const int MAXSIZE = 10;

class IntStack {
public:
    IntStack();
    bool isEmpty() const;
    bool isFull() const;
    void push(int x);
    int pop();
private:
    int data[MAXSIZE];
    int top;    // 栈顶元素的下标，空栈时为-1
};

#endif
