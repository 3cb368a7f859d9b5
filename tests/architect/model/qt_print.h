#pragma once

#include <QString>

#include <ostream>

// Lets failing checks print Qt texts readably.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
