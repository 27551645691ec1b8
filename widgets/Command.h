// Runs a command so that a failure it does not handle reaches the error box and the
// program goes on with its state as the command left it.
#pragma once

#include <QObject>
#include <functional>

class Messages;

void runCommand(Messages &messages, const std::function<void()> &command);

// A handler of object's, to be run as a command: what a button's click or a timer's
// tick is connected to.
template <class Object>
std::function<void()> command(Messages &messages, Object *object, void (Object::*handler)())
{
    return [&messages, object, handler] {
        runCommand(messages, [object, handler] { (object->*handler)(); });
    };
}

// Connects sender's signal to object's handler, run as a command.
template <class Sender, class Signal, class Object>
void connectCommand(Sender *sender, Signal signal, Messages &messages, Object *object,
                    void (Object::*handler)())
{
    QObject::connect(sender, signal, object, command(messages, object, handler));
}
