// The creation of a program's data module and forms at start, in their order:
// the data module first (it sets the title and the paths and opens the bank),
// the main window next (the program's main window), then every other form,
// hidden. At the end they are freed in the reverse order, so that no form
// outlives the data module or the window it uses.
#pragma once

#include "platform/core/first_show.h"
#include "platform/doc/fonts.h"
#include "platform/doc/rvstyle.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// One step: the global instance it makes, how to make it and how to free it.
// A form whose making takes long may also give its making in parts, which the
// program's start runs as slices of idle work instead of create. At the start,
// headStart (slices that make ready ahead what the form's first use would
// otherwise make itself) follows in idle time.
struct CreationStep {
    QString name;
    std::function<void()> create;
    std::function<void()> free;
    QList<std::function<void()>> parts;
    QList<std::function<void()>> headStart;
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
            },
            {},
            {}};
}

// Head-start slices for a form: its first show made ready in `slices` slices
// (platform/core/first_show.h).
template <class T> QList<std::function<void()>> firstShowAhead(T *&instance, int slices)
{
    QList<std::function<void()>> list;
    for (int i = 0; i < slices; ++i)
        list << [&instance, i, slices] { platform::prepareFirstShow(instance, i, slices); };
    return list;
}

// The characters other than ASCII that the documents a select on the bank
// reads are written in, each once; none when the bank cannot be read.
QString BankDocumentCharacters(const QString &sql);

// Head-start slices for a form that shows the bank's documents (those sql
// reads) in a style: the characters they are written in, read from the bank,
// then their metrics read from the faces the documents are laid out in
// (platform::prepareDocumentFaces).
template <class T>
QList<std::function<void()>> documentFacesAhead(T *&instance, platform::RVStyle *T::*style, const QString &sql)
{
    auto characters = std::make_shared<QString>();
    QList<std::function<void()>> list;
    list << [characters, sql] { *characters = BankDocumentCharacters(sql); };
    for (int i = 0; i < platform::DocumentFaceSlices; ++i) {
        list << [&instance, style, characters, i] {
            if (instance && instance->*style)
                platform::prepareDocumentFaces(*(instance->*style), *characters, i);
        };
    }
    return list;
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
    // been painted (or half a second after it was shown, unpainted), one per
    // slice of idle work (platform/core/idle_work.h), so that the window shows
    // without waiting for the hidden forms and answers while they are made;
    // an action that needs them first finishes the idle work. Without a main
    // window they all run now. Each step runs through the event guard: a
    // failing creation shows the standard error box and the start goes on
    // with the next one.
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
