// Richards: Martin Richards's operating-system simulation (an idle task, a worker, two packet
// handlers and two devices exchanging packets under a priority scheduler), run 100 times with
// 1,000 idle steps each (ES5). Our own program of the classic benchmark's algorithm; each run
// must queue 2,322 packets and hold a task 928 times.
var IDLE = 0, WORKER = 1, HANDLER_A = 2, HANDLER_B = 3, DEVICE_A = 4, DEVICE_B = 5, TASK_COUNT = 6;
var DEVICE_PACKET = 0, WORK_PACKET = 1, DATA_SIZE = 4;
var RUNNING = 0, RUNNABLE = 1, SUSPENDED = 2, HELD = 4, SUSPENDED_RUNNABLE = SUSPENDED | RUNNABLE;

function Packet(link, id, kind) {
  this.link = link; this.id = id; this.kind = kind; this.a1 = 0;
  this.a2 = [0, 0, 0, 0];
}
// Appends this packet to the end of `queue` and answers the queue's head.
Packet.prototype.appendTo = function (queue) {
  this.link = null;
  if (queue === null) return this;
  var last = queue;
  while (last.link !== null) last = last.link;
  last.link = this;
  return queue;
};

function Tcb(link, id, priority, queue, task) {
  this.link = link; this.id = id; this.priority = priority; this.queue = queue; this.task = task;
  this.state = queue === null ? SUSPENDED : SUSPENDED_RUNNABLE;
}
Tcb.prototype.heldOrSuspended = function () { return (this.state & HELD) !== 0 || this.state === SUSPENDED; };
Tcb.prototype.run = function () {
  var packet = null;
  if (this.state === SUSPENDED_RUNNABLE) {
    packet = this.queue;
    this.queue = packet.link;
    this.state = this.queue === null ? RUNNING : RUNNABLE;
  }
  return this.task.run(packet);
};
// A packet for this task from `from`: the task to run next.
Tcb.prototype.deliver = function (from, packet) {
  if (this.queue === null) {
    this.queue = packet;
    this.state |= RUNNABLE;
    if (this.priority > from.priority) return this;
  } else {
    this.queue = packet.appendTo(this.queue);
  }
  return from;
};

function Scheduler() {
  this.queueCount = 0; this.holdCount = 0;
  this.tcbs = new Array(TASK_COUNT);
  for (var i = 0; i < TASK_COUNT; i++) this.tcbs[i] = null;
  this.list = null; this.current = null; this.currentId = 0;
}
Scheduler.prototype.add = function (id, priority, queue, task) {
  this.current = new Tcb(this.list, id, priority, queue, task);
  this.list = this.current;
  this.tcbs[id] = this.current;
};
Scheduler.prototype.schedule = function () {
  this.current = this.list;
  while (this.current !== null) {
    if (this.current.heldOrSuspended()) {
      this.current = this.current.link;
    } else {
      this.currentId = this.current.id;
      this.current = this.current.run();
    }
  }
};
Scheduler.prototype.release = function (id) {
  var tcb = this.tcbs[id];
  if (tcb === null) return null;
  tcb.state &= ~HELD;
  return tcb.priority > this.current.priority ? tcb : this.current;
};
Scheduler.prototype.hold = function () {
  this.holdCount++;
  this.current.state |= HELD;
  return this.current.link;
};
Scheduler.prototype.suspend = function () {
  this.current.state |= SUSPENDED;
  return this.current;
};
Scheduler.prototype.send = function (packet) {
  var to = this.tcbs[packet.id];
  if (to === null) return null;
  this.queueCount++;
  packet.link = null;
  packet.id = this.currentId;
  return to.deliver(this.current, packet);
};

function IdleTask(scheduler, seed, count) { this.scheduler = scheduler; this.seed = seed; this.count = count; }
IdleTask.prototype.run = function () {
  if (--this.count === 0) return this.scheduler.hold();
  if ((this.seed & 1) === 0) {
    this.seed >>= 1;
    return this.scheduler.release(DEVICE_A);
  }
  this.seed = (this.seed >> 1) ^ 0xD008;
  return this.scheduler.release(DEVICE_B);
};

function DeviceTask(scheduler) { this.scheduler = scheduler; this.pending = null; }
DeviceTask.prototype.run = function (packet) {
  if (packet === null) {
    if (this.pending === null) return this.scheduler.suspend();
    var p = this.pending;
    this.pending = null;
    return this.scheduler.send(p);
  }
  this.pending = packet;
  return this.scheduler.hold();
};

function WorkerTask(scheduler) { this.scheduler = scheduler; this.destination = HANDLER_A; this.datum = 0; }
WorkerTask.prototype.run = function (packet) {
  if (packet === null) return this.scheduler.suspend();
  this.destination = this.destination === HANDLER_A ? HANDLER_B : HANDLER_A;
  packet.id = this.destination;
  packet.a1 = 0;
  for (var i = 0; i < DATA_SIZE; i++) {
    if (++this.datum > 26) this.datum = 1;
    packet.a2[i] = this.datum;
  }
  return this.scheduler.send(packet);
};

function HandlerTask(scheduler) { this.scheduler = scheduler; this.work = null; this.devices = null; }
HandlerTask.prototype.run = function (packet) {
  if (packet !== null) {
    if (packet.kind === WORK_PACKET) this.work = packet.appendTo(this.work);
    else this.devices = packet.appendTo(this.devices);
  }
  if (this.work !== null) {
    var n = this.work.a1;
    if (n < DATA_SIZE) {
      if (this.devices !== null) {
        var d = this.devices;
        this.devices = d.link;
        d.a1 = this.work.a2[n];
        this.work.a1 = n + 1;
        return this.scheduler.send(d);
      }
    } else {
      var w = this.work;
      this.work = w.link;
      return this.scheduler.send(w);
    }
  }
  return this.scheduler.suspend();
};

function runRichards() {
  var s = new Scheduler();
  s.add(IDLE, 0, null, new IdleTask(s, 1, 1000));
  s.current.state = RUNNING;
  var work = new Packet(new Packet(null, WORKER, WORK_PACKET), WORKER, WORK_PACKET);
  s.add(WORKER, 1000, work, new WorkerTask(s));
  var a = new Packet(new Packet(new Packet(null, DEVICE_A, DEVICE_PACKET), DEVICE_A, DEVICE_PACKET), DEVICE_A, DEVICE_PACKET);
  s.add(HANDLER_A, 2000, a, new HandlerTask(s));
  var b = new Packet(new Packet(new Packet(null, DEVICE_B, DEVICE_PACKET), DEVICE_B, DEVICE_PACKET), DEVICE_B, DEVICE_PACKET);
  s.add(HANDLER_B, 3000, b, new HandlerTask(s));
  s.add(DEVICE_A, 4000, null, new DeviceTask(s));
  s.add(DEVICE_B, 5000, null, new DeviceTask(s));
  s.schedule();
  if (s.queueCount !== 2322 || s.holdCount !== 928) throw new Error("richards: " + s.queueCount + " " + s.holdCount);
}
for (var round = 0; round < 100; round++) runRichards();
