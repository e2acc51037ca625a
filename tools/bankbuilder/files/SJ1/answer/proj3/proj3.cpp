// proj3.cpp
#include <iostream>
#include <fstream>
#include <cstdio>
#include "ScoreList.h"
using namespace std;

// Refills the list from a file of whitespace-separated integers, stopping at end of file, at the
// first non-number or at MAXCOUNT values; returns false only when the file cannot be opened.
bool ScoreList::readFromFile(const char *fileName)
{
    ifstream in(fileName);
    if (!in)
        return false;
    count = 0;
    while (count < MAXCOUNT && in >> scores[count])
        count++;
    return true;
}

double ScoreList::average() const
{
    //********333********
    if (count == 0)
        return 0;
    // The sum is an int, so it is cast before dividing: scores 70, 80 and 85 give 235 / 3 = 78.33,
    // not 78.
    int sum = 0;
    for (int i = 0; i < count; i++)
        sum += scores[i];
    return (double)sum / count;
    //********666********
}

// Strictly greater, so a score equal to the limit is not counted.
int ScoreList::countAbove(double limit) const
{
    //********333********
    int n = 0;
    for (int i = 0; i < count; i++)
        if (scores[i] > limit)
            n++;
    return n;
    //********666********
}

int main()
{
    ScoreList list;
    if (!list.readFromFile("data\\成绩.txt")) {
        cout << "cannot open data file" << endl;
        return 1;
    }
    cout << "count: " << list.size() << endl;
    cout << "average: " << list.average() << endl;
    cout << "above average: " << list.countAbove(list.average()) << endl;
    // An empty path makes writeToFile create out.dat in the working directory.
    writeToFile("");
    return 0;
}

void writeToFile(const char *path)
{
    char name[256];
    sprintf(name, "%sout.dat", path);
    ofstream out(name);
    ScoreList list;
    list.readFromFile("data\\成绩.txt");
    out << list.size() << ' ' << list.average() << ' ' << list.countAbove(list.average()) << endl;
}
