#pragma once

#include "contracts/suite_contract.h"
#include "platform/handle.h"

#include <QEvent>

namespace tessaly {

// The suite message as an event: an operation, its argument and the answer
// the receiver writes back.
class SuiteEvent final : public QEvent {
public:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(suite::kMessage);

    SuiteEvent(int operation, intptr_t argument) : QEvent(kType), m_operation(operation), m_argument(argument) {}

    int operation() const { return m_operation; }
    intptr_t argument() const { return m_argument; }
    intptr_t answer() const { return m_answer; }
    void setAnswer(intptr_t answer) { m_answer = answer; }

private:
    int m_operation;
    intptr_t m_argument;
    intptr_t m_answer = 0;
};

// Runs the operation inside this call and returns the receiver's answer;
// a handle that names no live window answers 0.
intptr_t SendSuiteMessage(Handle receiver, int operation, intptr_t argument);
// Queues the operation; it is dropped when the receiver is gone by then.
void PostSuiteMessage(Handle receiver, int operation, intptr_t argument);

} // namespace tessaly
