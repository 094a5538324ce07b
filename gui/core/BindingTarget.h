// CBindingTarget: where a binding delivers a changed value.
#pragma once

namespace base::file {
class CRntFile;
}

namespace GUI {

class CBinding;

class CBindingTarget {
public:
    CBindingTarget() = default;
    CBindingTarget(const CBindingTarget&) = delete;
    CBindingTarget& operator=(const CBindingTarget&) = delete;
    virtual ~CBindingTarget() = default;

    // Remembers the binding; the kinds read the rest of their binding text. True when accepted.
    virtual bool Init(CBinding* pBinding, const char* pszSpec);
    // The value, read from the start of the stream by the binding's letter.
    virtual void SetValue(base::file::CRntFile& value) { (void)value; }

protected:
    CBinding* m_pBinding = nullptr;
};

}  // namespace GUI
