// The creation of a program's data module and forms at start, in their order:
// the data module first (it sets the title and the paths and opens the bank),
// the main window next (the program's main window), then every other form,
// hidden. At the end they are freed in the reverse order, so that no form
// outlives the data module or the window it uses.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One step: the global instance it makes, how to make it and how to free it.
struct CreationStep {
    QString name;
    std::function<void()> create;
    std::function<void()> free;
};

// The step of a global instance made by make(). Freeing clears the instance
// before deleting it: nothing reaches a form through its global while the form
// is being taken down, and a form already gone (or never made) is not freed
// twice.
template <class T> CreationStep creationStep(const QString &name, T *&instance, std::function<T *()> make)
{
    return {name, [&instance, make] { instance = make(); },
            [&instance] {
                T *form = instance;
                instance = nullptr;
                delete form;
            }};
}

// The same, made by new T().
template <class T> CreationStep creationStep(const QString &name, T *&instance)
{
    return creationStep<T>(name, instance, [] { return new T(); });
}

// A program's steps, in the order in which they run.
class CreationList {
public:
    explicit CreationList(QList<CreationStep> steps) : m_steps(std::move(steps)) {}

    const QList<CreationStep> &steps() const { return m_steps; }
    QStringList names() const;

    // The program's start: the first `atOnce` steps (the data module and the
    // main window) now, the others, in their order, once the main window has
    // been painted (or half a second after it was shown, unpainted), before
    // any input is handled: the window shows without waiting for the hidden
    // forms. Without a main window they all run now. Each step runs through
    // the event guard: a failing creation shows the standard error box and
    // the start goes on with the next one.
    void createAtStart(qsizetype atOnce) const;

    // The steps named (in the list's order, whatever the order of `names`),
    // each through the event guard; the others are left alone. True when every
    // one of them created its instance without an error. Tests make a part of
    // a program's forms this way, or the data module first and the rest after
    // it (createFrom) once the test's bank is in place.
    bool create(const QStringList &names) const;
    // The step named and every one after it.
    bool createFrom(const QString &name) const;

    // Frees every step's instance, in the reverse order; instances that were
    // never made are skipped.
    void free() const;

private:
    bool run(qsizetype first, qsizetype end, const QStringList &only = {}) const;

    QList<CreationStep> m_steps;
};
