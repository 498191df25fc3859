// Long work on the page's thread cut into slices of a few milliseconds, each a task of its own,
// so that input and painting get their turn between them. A job is a generator: each `yield` is
// a point where it may stop for now, and its return value is the result. A key or action that
// needs the result at once calls finish(), which runs the rest there and then.
// No DOM, so node loads this file too.
export const slices = (function () {
  const SLICE_MS = 8; // work per task; the frame around it stays well under 50 ms

  const now = () => (typeof performance !== 'undefined' ? performance.now() : Date.now());

  // A task soon after this one. A message port's task is not held back the way nested timers are
  // (4 ms each after a few levels), so a long job is not stretched out by its own pauses.
  const later = (function () {
    if (typeof MessageChannel !== 'function' || typeof window === 'undefined') return (fn) => setTimeout(fn, 0);
    const queue = [];
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      const fn = queue.shift();
      if (fn) fn();
    };
    return (fn) => {
      queue.push(fn);
      channel.port2.postMessage(0);
    };
  })();

  // Runs `steps` (a generator) a slice at a time; done(value) is told its result in the slice that
  // ends it (or in finish()). Returns { finish(): the result, made now if need be; cancel();
  // isDone() }.
  function start(steps, done) {
    let finished = false;
    let cancelled = false;
    let value;

    // Runs until the generator ends (true) or `ms` have passed (false).
    function run(ms) {
      const end = now() + ms;
      for (;;) {
        const r = steps.next();
        if (r.done) {
          finished = true;
          value = r.value;
          if (done) done(value);
          return true;
        }
        if (now() >= end) return false;
      }
    }

    function tick() {
      if (finished || cancelled) return;
      if (!run(SLICE_MS)) later(tick);
    }

    later(tick);
    return {
      finish() {
        if (!finished && !cancelled) run(Infinity);
        return value;
      },
      cancel() {
        cancelled = true;
      },
      isDone: () => finished
    };
  }

  // A promise of the result of `steps`, made a slice at a time.
  function done(steps) {
    return new Promise((resolve, reject) => {
      const guarded = (function* () {
        try {
          return yield* steps;
        } catch (e) {
          reject(e);
          return undefined;
        }
      })();
      start(guarded, resolve);
    });
  }

  // The result of `steps` made at once.
  function drain(steps) {
    for (;;) {
      const r = steps.next();
      if (r.done) return r.value;
    }
  }

  return { SLICE_MS, start, done, drain, later };
})();
