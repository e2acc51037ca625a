// proj3.cpp
#include <iostream>
#include <fstream>
#include <cstdio>
#include "LinkedList.h"
using namespace std;

SortedList::~SortedList()
{
    // Advances head before deleting the old node, so next is never read from freed memory.
    while (head) {
        Node *p = head;
        head = head->next;
        delete p;
    }
}

void SortedList::insert(int v)
{
    //********333********
    if (head == 0 || v < head->value) {
        head = new Node(v, head);
        return;
    }
    Node *p = head;
    // Stops before the first larger value, so equal values go after the ones already present:
    // inserting 3 into 1 3 5 puts the new 3 second of the pair.
    while (p->next && p->next->value <= v)
        p = p->next;
    p->next = new Node(v, p->next);
    //********666********
}

void SortedList::print(ostream &out) const
{
    for (Node *p = head; p; p = p->next)
        out << p->value << ' ';
    out << endl;
}

int main()
{
    ifstream in("data\\数据.txt");
    if (!in) {
        cout << "cannot open data file" << endl;
        return 1;
    }
    SortedList list;
    int v;
    while (in >> v)
        list.insert(v);
    list.print(cout);
    writeToFile("");
    return 0;
}

void writeToFile(const char *path)
{
    char name[256];
    sprintf(name, "%sout.dat", path);
    ofstream out(name);
    ifstream in("data\\数据.txt");
    SortedList list;
    int v;
    while (in >> v)
        list.insert(v);
    list.print(out);
}
