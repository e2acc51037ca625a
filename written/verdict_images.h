// The two 16 x 16 pictures of the written test's result lists: image 0 a red
// cross (wrong), image 1 a green tick (right).
#pragma once

#include <QIcon>
#include <QList>

QList<QIcon> VerdictImages();
