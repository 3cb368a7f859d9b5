#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstdint>
#include <vector>

namespace tessaly::test {

// Lays out model file bytes by hand and remembers where every count (record
// counts and text byte counts) sits, so tests can damage exactly those.
class ModelFileBuilder
{
public:
    QByteArray bytes;
    std::vector<qsizetype> countOffsets;

    ModelFileBuilder &i32(int32_t value)
    {
        char raw[4];
        qToLittleEndian<int32_t>(value, raw);
        bytes.append(raw, 4);
        return *this;
    }

    ModelFileBuilder &count(int32_t value)
    {
        countOffsets.push_back(bytes.size());
        return i32(value);
    }

    ModelFileBuilder &text(const QByteArray &value)
    {
        count(static_cast<int32_t>(value.size()));
        bytes.append(value);
        return *this;
    }

    ModelFileBuilder &link(int32_t id, int32_t master, int32_t slave, const QByteArray &exceptionText)
    {
        i32(id).i32(master).i32(slave);
        i32(1).i32(1).i32(1).i32(2).text(exceptionText);
        for (int slot = 1; slot < 32; ++slot)
            i32(0).i32(0).i32(0).i32(0).text(QByteArray());
        return text("link").text("");
    }
};

} // namespace tessaly::test
