#pragma once
// Documents made from messages come from outside: libxml2 must not read files through their
// external entities or DTDs, nor anything over the network. Rule sheets and schemas are read
// outside such a scope and may still import and include the files of their release folder.

namespace xslt {

// libxml2 options that every parse of message bytes adds to the ones it is given.
inline constexpr int kMessageParseOptions = 1 << 11;  // XML_PARSE_NONET

// While one is alive on a thread, libxml2's external entity loader refuses every resource
// on that thread. Installing the loader is done by the first scope.
class MessageReadScope {
public:
    MessageReadScope();
    ~MessageReadScope();
    MessageReadScope(const MessageReadScope&) = delete;
    MessageReadScope& operator=(const MessageReadScope&) = delete;

private:
    bool outer_;
};

// Installs the engine's external entity loader once; it forwards to libxml2's own loader
// outside a MessageReadScope.
void installEntityGuard();

}  // namespace xslt
