#include "Core/Queue/MainQueue.h"

const Platform::MainDispatchQueue &MainQueue::sharedOperation()
{
    static const Platform::MainDispatchQueue queue;
    return queue;
}

const Platform::MainDispatchQueue &MainQueue::sharedDispatch()
{
    static const Platform::MainDispatchQueue queue;
    return queue;
}
