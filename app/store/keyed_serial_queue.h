#pragma once

#include "app/core/serial_queue.h"

#include <QHash>
#include <QString>
#include <memory>

namespace pelorin {

// One serial chain per key: jobs of the same key run one after another, jobs of different
// keys do not wait for each other. A key's chain is dropped once it has nothing left to run.
class KeyedSerialQueue {
public:
    template <typename T> QCoro::Task<T> run(const QString& key, std::function<QCoro::Task<T>()> job)
    {
        std::shared_ptr<SerialQueue> queue = m_queues.value(key);
        if (!queue) {
            queue = std::make_shared<SerialQueue>();
            m_queues.insert(key, queue);
        }
        DropWhenIdle drop{this, key, queue};
        QCoro::Task<T> task = queue->run<T>(std::move(job));
        co_return co_await std::move(task);
    }

    int activeKeys() const { return int(m_queues.size()); }

private:
    struct DropWhenIdle {
        KeyedSerialQueue* owner;
        QString key;
        std::shared_ptr<SerialQueue> queue;
        ~DropWhenIdle()
        {
            if (!queue->busy() && owner->m_queues.value(key) == queue)
                owner->m_queues.remove(key);
        }
    };

    QHash<QString, std::shared_ptr<SerialQueue>> m_queues;
};

} // namespace pelorin
