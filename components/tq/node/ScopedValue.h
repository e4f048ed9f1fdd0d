#pragma once
// Sets a value (a settings switch, a mode) for a scope and restores it on every way out.

template <class T>
class ScopedValue {
public:
    ScopedValue(T* value, T replacement) : fValue(value), fSaved(value ? *value : T{}) {
        if (fValue) *fValue = replacement;
    }
    ~ScopedValue() {
        if (fValue) *fValue = fSaved;
    }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T* fValue;
    T fSaved;
};
