// proj3.cpp
#include <iostream>
#include <fstream>
#include <cstdio>
#include "Employee.h"
using namespace std;

// Reads name and salary pairs until end of file, a failed read or MAXEMP entries; returns false
// only when the file cannot be opened.
bool EmployeeList::load(const char *fileName)
{
    ifstream in(fileName);
    if (!in)
        return false;
    // Restarts the count, so a second load replaces the list instead of appending to it.
    count = 0;
    while (count < MAXEMP && in >> list[count].name >> list[count].salary)
        count++;
    return true;
}

void EmployeeList::sortBySalary()
{
    //********333********


    //********666********
}

double EmployeeList::total() const
{
    //********333********


    //********666********
}

void EmployeeList::print(ostream &out) const
{
    for (int i = 0; i < count; i++)
        out << list[i].name << ' ' << list[i].salary << endl;
}

int main()
{
    EmployeeList staff;
    if (!staff.load("data\\职工.txt")) {
        cout << "cannot open data file" << endl;
        return 1;
    }
    staff.sortBySalary();
    staff.print(cout);
    cout << "total: " << staff.total() << endl;
    writeToFile("");
    return 0;
}

// Repeats main's work on a fresh list but prints into <path>out.dat; main's empty path puts that
// file in the working directory.
void writeToFile(const char *path)
{
    char name[256];
    sprintf(name, "%sout.dat", path);
    ofstream out(name);
    EmployeeList staff;
    staff.load("data\\职工.txt");
    staff.sortBySalary();
    staff.print(out);
    out << staff.total() << endl;
}
