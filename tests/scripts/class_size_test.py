#!/usr/bin/env python3
"""The member count of scripts/check-class-size.py on a header of every kind of declaration."""
import importlib.util
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-class-size.py")
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))  # the checks' shared module
found = importlib.util.spec_from_file_location("check_class_size", SCRIPT)
check = importlib.util.module_from_spec(found)
found.loader.exec_module(check)

HEADER = r'''
#pragma once
#include <string>
// class Commented { int a; int b; };
namespace x {
class Forward;
template <typename T>
class [[nodiscard]] Window final : public QWidget, private Base<T, 2> {
    Q_OBJECT
    Q_PROPERTY(int count READ Count NOTIFY Changed)
public:
    explicit Window(QWidget* parent);
    using Base::Base;
    friend class Other;
    enum class Kind { One, Two };
    static constexpr int kMost = 3;
    Window(int a, int b) : a_(a), b_{b}, c_{} {}
    Window(const Window&) = delete;
    ~Window() override;
    int Count() const { return a_ + b_; }
    template <typename F>
    void Each(F f) { for (int i : {1, 2}) f(i); }
    std::string Text() const { return "{ not a brace ;"; }
    static_assert(sizeof(int) == 4, "int;");
signals:
    void Changed();
protected slots:
    void Refresh();
private:
    struct Place {
        int x = 0;
        int y{0};
        bool Valid() const;
    } place_;
    struct Empty {};
    int a_ = 0;
    int b_{0};
    std::vector<std::pair<int, int>> c_;
    std::function<void(int)> done_ = [](int) { return; };
#if defined(X)
    int d_;
#endif
};
struct Plain { int a; std::string b; };
}  // namespace x
'''


class CountTest(unittest.TestCase):
    def test_every_kind_of_declaration_is_counted_once_or_not_at_all(self):
        counts = check.count_classes(HEADER)
        # Two constructors, kMost, the destructor, Count, Each, Text,
        # Changed, Refresh, place_, a_, b_, c_, done_, d_.
        self.assertEqual(counts["Window"], 15)
        self.assertEqual(counts["Window::Place"], 3)
        self.assertEqual(counts["Window::Empty"], 0)
        self.assertEqual(counts["Plain"], 2)
        self.assertNotIn("Commented", counts)
        self.assertNotIn("Forward", counts)


if __name__ == "__main__":
    sys.exit(unittest.main())
