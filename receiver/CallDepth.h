// The calls of a function that may be entered again while it runs, counted for the life of one call: the
// outermost call may use buffers kept from call to call, which a call inside it must leave alone.
#pragma once

class CallDepth {
public:
    explicit CallDepth(int& depth) : m_depth(++depth) {}
    ~CallDepth() { --m_depth; }
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;

    bool Outermost() const { return m_depth == 1; }

private:
    int& m_depth;
};
