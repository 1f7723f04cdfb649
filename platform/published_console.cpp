/*
 * Copies this console's picture to the wrapped one before that refreshes, suspends, resumes or is
 * destroyed, and on refresh serves it to the publisher last. Keys come back the other way, with
 * Caps Lock applied here whichever side they came from.
 */
#include "platform/published_console.h"

namespace hw {

PublishedConsole::PublishedConsole(std::unique_ptr<Console> inner, std::unique_ptr<ConsolePublisher> publisher)
    : inner_(std::move(inner)), publisher_(std::move(publisher))
{
}

PublishedConsole::~PublishedConsole()
{
    publisher_->close(video());
    // The console behind leaves the last picture on its terminal as it goes.
    handOver();
}

void PublishedConsole::handOver()
{
    if (!inner_->headless()) inner_->video() = video();
}

void PublishedConsole::keepDrawing()
{
    // Both must hold: if publishing failed but a terminal is behind, drawing goes on for that
    // terminal.
    teletype().setUnseen(publisher_->failed() && inner_->headless());
}

std::optional<PcKey> PublishedConsole::peekKey()
{
    if (auto k = publisher_->peekKey()) return withCapsLock(*k, capsLock());
    if (auto k = inner_->peekKey()) return withCapsLock(*k, capsLock());
    return std::nullopt;
}

PcKey PublishedConsole::readKey()
{
    // Same order as peekKey(); the reverse could return a different key from the one peeked.
    return withCapsLock(publisher_->hasKey() ? publisher_->readKey() : inner_->readKey(), capsLock());
}

void PublishedConsole::refresh()
{
    keepDrawing();
    handOver();
    inner_->refresh();
    publisher_->serve(video());
}

void PublishedConsole::suspend()
{
    handOver();
    inner_->suspend();
}

// Taking the terminal back draws on it at once.
void PublishedConsole::resume()
{
    handOver();
    inner_->resume();
}

void PublishedConsole::inputMayBeWaiting()
{
    inner_->inputMayBeWaiting();
    publisher_->inputMayBeWaiting();
}

void PublishedConsole::bell()
{
    inner_->bell();
    publisher_->bell();
}

void PublishedConsole::release()
{
    inner_->release();
    // Worked out again after the release, since it depends on inner_->headless().
    keepDrawing();
}

}  // namespace hw
