// ScoreList.h
#ifndef SCORELIST_H
#define SCORELIST_H

// Capacity of scores; readFromFile reads no values past the hundredth.
const int MAXCOUNT = 100;

class ScoreList {
public:
    ScoreList() : count(0) {}
    bool readFromFile(const char *fileName);
    double average() const;
    int countAbove(double limit) const;
    // Number of scores held, which is 0 before any read.
    int size() const { return count; }
private:
    int scores[MAXCOUNT];
    int count;
};

void writeToFile(const char *path);

#endif
