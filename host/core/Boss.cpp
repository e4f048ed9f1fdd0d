#include "core/Boss.h"

#include "VXAssert.h"

#include <algorithm>
#include <string>
#include <utility>

namespace host {

Boss::Boss(ClassInfo info) : fClass(std::move(info)) {
    fSlots.resize(fClass.interfaces.size());
    for (std::size_t i = 0; i < fSlots.size(); ++i) fSlots[i].binding = fClass.interfaces[i];
}

Boss::~Boss() = default;

IVXUnknown* Boss::QueryInterface(VXInterfaceID iid) {
    if (iid == IID_IBOSS) {
        AddRef();
        return this;
    }
    std::lock_guard lock(fLock);
    auto slot = std::find_if(fSlots.begin(), fSlots.end(),
                             [iid](const Slot& s) { return s.binding.iid == iid; });
    if (slot == fSlots.end()) return nullptr;
    std::size_t index = static_cast<std::size_t>(slot - fSlots.begin());
    switch (fSlots[index].state) {
        case State::Ready:
            AddRef();
            return fSlots[index].object;
        case State::Creating: {
            std::string message = "Boss: implementation of interface " + std::to_string(iid) +
                                  " asked for while it is being made";
            VX_ASSERT(false, message.c_str());
            return nullptr;
        }
        case State::Empty:
            break;
    }
    if (fDying) return nullptr;
    // The factory may come from a module loaded after the boss was made.
    ImplementationRef factory =
        ObjectModel::Instance().FindImplementation(fSlots[index].binding.implementation);
    if (!factory) return nullptr;
    fSlots[index].state = State::Creating;
    // The create function may ask this boss for other interfaces (the lock is recursive).
    IVXUnknown* object = factory->procs.create(this);
    Slot& made = fSlots[index];
    if (!object) {
        made.state = State::Empty;
        return nullptr;
    }
    ++factory->live;
    made.state = State::Ready;
    made.object = object;
    made.factory = std::move(factory);
    fMadeOrder.push_back(index);
    AddRef();
    return object;
}

void Boss::AddRef() { fRefCount.fetch_add(1, std::memory_order_relaxed); }

void Boss::Release() {
    if (fRefCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // An implementation that ends may still ask its boss for the others; those references come
    // and go without ending the boss twice.
    if (fDying.exchange(true)) return;
    {
        std::lock_guard lock(fLock);
        for (auto index = fMadeOrder.rbegin(); index != fMadeOrder.rend(); ++index) {
            Slot& slot = fSlots[*index];
            slot.state = State::Empty;  // gone for anyone who asks while it ends
            IVXUnknown* object = std::exchange(slot.object, nullptr);
            ImplementationRef factory = std::move(slot.factory);
            if (factory->procs.destroy) factory->procs.destroy(object);
            --factory->live;
        }
        fMadeOrder.clear();
    }
    delete this;
}

void Boss::SetPersistence(IDataBase* database, VXUID uid) {
    fDataBase = database;
    fUID = uid;
}

}  // namespace host
