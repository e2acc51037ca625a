// proj1.cpp
#include <iostream>
using namespace std;

// A time of day held as three counters, each defaulting to 0.
class Clock {
public:
    Clock(int h = 0, int m = 0, int s = 0) : hour(h), minute(m), second(s) {}
    void tick();
    void show() const;
private:
    int hour, minute, second;
};

// ERROR  **********found**********
void Clock::tick() const
{
    second++;
    // ERROR  **********found**********
    if (second = 60) {
        second = 0;
        minute++;
    }
    // Runs after the seconds step so that a carry from the seconds reaches the minutes in the same
    // call; the hours check follows for the same reason.
    if (minute == 60) {
        minute = 0;
        hour++;
    }
    // Hours wrap at 24, which keeps them in the range 0..23.
    if (hour == 24)
        hour = 0;
}

void Clock::show() const
{
    // ERROR  **********found**********
    cout << hour << ':' << minute << ':' << second << endl
}

int main()
{
    Clock c(23, 59, 58);
    c.tick();
    c.show();
    c.tick();
    c.show();
    return 0;
}
