// Employee.h
#ifndef EMPLOYEE_H
#define EMPLOYEE_H

#include <string>
using namespace std;

struct Employee {
    // Read with >>, so a name is a single word without spaces.
    string name;
    double salary;
};

// At most 50 employees are loaded.
const int MAXEMP = 50;

class EmployeeList {
public:
    EmployeeList() : count(0) {}
    bool load(const char *fileName);
    void sortBySalary();          // 按工资从高到低排序
    double total() const;         // 工资总额
    void print(ostream &out) const;
private:
    Employee list[MAXEMP];
    int count;
};

// Writes the sorted list and the total to the file <path>out.dat.
void writeToFile(const char *path);

#endif
