// LinkedList.h
#ifndef LINKEDLIST_H
#define LINKEDLIST_H

#include <iostream>
using namespace std;

struct Node {
    int value;
    Node *next;
    // next defaults to null, so Node(v) alone makes a last node.
    Node(int v, Node *n = 0) : value(v), next(n) {}
};

class SortedList {
public:
    SortedList() : head(0) {}
    ~SortedList();
    void insert(int v);           // 插入v后链表仍按从小到大的顺序排列
    void print(ostream &out) const;
private:
    // Null when the list is empty; the list owns its nodes and its destructor frees them.
    Node *head;
};

void writeToFile(const char *path);

#endif
