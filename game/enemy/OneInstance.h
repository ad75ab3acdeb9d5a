#pragma once
// The wave maker and the four pattern libraries are single instances for the whole
// process: getInstance() makes the one on first use and keeps it until the process
// ends; any other construction is refused with std::logic_error, and a copy or a move
// of the one does not compile.
#include <stdexcept>

template <class T>
class OneInstance {
public:
    static T& getInstance() {
        static T& one = make();
        return one;
    }

    OneInstance(const OneInstance&) = delete;
    OneInstance& operator=(const OneInstance&) = delete;

protected:
    OneInstance() {
        if (!making()) throw std::logic_error("Should not be instantiated!!");
    }

private:
    static bool& making() {
        static bool flag = false;
        return flag;
    }
    static T& make() {
        making() = true;
        struct Done {
            ~Done() { making() = false; }
        } done;
        static T one;
        return one;
    }
};
