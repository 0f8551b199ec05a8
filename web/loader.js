// The page side of pelvar's browser edition: the canvas, the input queue,
// the content downloads with their loading bar, Web Audio and the host hook.
// The game (pelvar.js + pelvar.wasm) pulls from here between frames; nothing
// here calls into the game while it runs.
//
// Host hook: a page that embeds pelvar may set, before loader.js runs,
//   window.pelvarHost = {
//     share(pack, payment) { ... payment.paid() once coin pack 0..2 is paid,
//                            payment.cancelled() or payment.failed(why) if not },
//     moreGame(page) { ... open the more-games page ... },
//   };
// Without it the game logs the call and goes on, as on the desktop.  Each
// share() is one purchase: it credits at most once, and only when its
// payment says paid (web/README.md, "The host hook").
"use strict";
var PelvarWeb = (function () {
  const W = {};
  const $ = (id) => document.getElementById(id);
  const canvas = $("canvas"), loading = $("loading"), loadingText = $("loading-text");
  const barFill = $("bar").firstElementChild, message = $("message"), turn = $("turn");
  const started = performance.now();
  W.times = {};
  W.bytes = { title: 0, later: 0 };

  W.fail = function (text) {
    message.textContent = text;
    message.hidden = false;
    loading.hidden = true;
    console.error("pelvar: " + text);
  };

  W.ended = function () {
    console.log("[web] the game ended");
    message.textContent = "pelvar has ended. ";
    const again = document.createElement("button");
    again.textContent = "Play again";
    again.style.cssText = "font: inherit; padding: 0.4em 1.2em; margin-top: 1em; border-radius: 1em; border: 0;";
    again.addEventListener("click", () => location.reload());
    message.appendChild(document.createElement("br"));
    message.appendChild(again);
    message.hidden = false;
    loading.hidden = true;
  };

  // ---- the canvas: the whole window, at the device's pixel ratio ----------
  let last = { w: 0, h: 0, ratio: 0 };
  // True while a phone is held upright: the notice shows and the game is away.
  function showTurnNotice() {
    const upright = window.innerHeight > window.innerWidth && !!window.matchMedia &&
                    window.matchMedia("(pointer: coarse)").matches;
    turn.hidden = !upright;
    turn.style.pointerEvents = upright ? "auto" : "none";
    setAway();
    return upright;
  }
  W.layout = function () {
    let w = Math.max(1, Math.floor(window.innerWidth)), h = Math.max(1, Math.floor(window.innerHeight));
    const ratio = window.devicePixelRatio || 1;
    // The game is laid out for landscape: a phone held upright is asked to
    // turn, and the game waits under the notice as it does in a hidden tab.
    // The canvas keeps its landscape size meanwhile, so turning back finds
    // every screen as it was, not laid out twice; a phone that starts
    // upright lays the game out for the landscape it will be turned to.
    const upright = showTurnNotice();
    if (upright) {
      if (last.w > 0) return last;
      [w, h] = [h, w];
    }
    const pw = Math.round(w * ratio), ph = Math.round(h * ratio);
    if (pw !== last.w || ph !== last.h || ratio !== last.ratio) {
      canvas.width = pw;
      canvas.height = ph;
      canvas.style.width = w + "px";
      canvas.style.height = h + "px";
      last = { w: pw, h: ph, ratio: ratio, cssW: w, cssH: h };
    }
    return last;
  };

  // ---- input: one finger, queued for the game's next frame -----------------
  const events = [];
  const DOWN = 1, MOVE = 2, UP = 3, CANCEL = 4, BACK = 5, HIDDEN = 6, SHOWN = 7, PAGE = 8;
  function push(type, x, y) {
    const lastEvent = events[events.length - 1];
    // Moves between two frames: only the newest counts.
    if (type === MOVE && lastEvent && lastEvent[0] === MOVE) events.pop();
    events.push([type, x, y]);
  }
  function at(e) {
    const r = canvas.getBoundingClientRect();
    return [e.clientX - r.left, e.clientY - r.top];
  }
  W.takeEvents = function (max) {
    return events.splice(0, Math.min(max, events.length));
  };

  let mouseDown = false, touchId = null;
  canvas.addEventListener("mousedown", (e) => {
    if (e.button !== 0) return;
    unlockAudio();
    mouseDown = true;
    push(DOWN, ...at(e));
    e.preventDefault();
    canvas.focus();
  });
  window.addEventListener("mousemove", (e) => { if (mouseDown) push(MOVE, ...at(e)); });
  window.addEventListener("mouseup", (e) => {
    if (e.button !== 0 || !mouseDown) return;
    mouseDown = false;
    push(UP, ...at(e));
  });
  function findTouch(list) {
    for (let i = 0; i < list.length; ++i) if (list[i].identifier === touchId) return list[i];
    return null;
  }
  // Touch events are cancelled so that the page neither scrolls nor zooms nor
  // fires the mouse events a browser makes up from touches.
  const active = { passive: false };
  canvas.addEventListener("touchstart", (e) => {
    e.preventDefault();
    unlockAudio();
    if (touchId !== null) return;  // a second finger: ignored
    const t = e.changedTouches[0];
    touchId = t.identifier;
    push(DOWN, ...at(t));
  }, active);
  canvas.addEventListener("touchmove", (e) => {
    e.preventDefault();
    const t = findTouch(e.changedTouches);
    if (t) push(MOVE, ...at(t));
  }, active);
  canvas.addEventListener("touchend", (e) => {
    e.preventDefault();
    unlockAudio();
    const t = findTouch(e.changedTouches);
    if (!t) return;
    touchId = null;
    push(UP, ...at(t));
  }, active);
  canvas.addEventListener("touchcancel", (e) => {
    const t = findTouch(e.changedTouches);
    if (!t) return;
    touchId = null;
    push(CANCEL, ...at(t));
  }, active);
  document.addEventListener("gesturestart", (e) => e.preventDefault());
  document.addEventListener("touchmove", (e) => e.preventDefault(), active);
  window.addEventListener("keydown", (e) => {
    if (e.key === "Escape" || e.key === "Backspace") {
      e.preventDefault();
      unlockAudio();
      if (!e.repeat) push(BACK, 0, 0);
    }
  });
  // A phone's back button walks the page's history: one entry of our own
  // turns it into the game's back key.
  history.pushState({ pelvar: 1 }, "");
  window.addEventListener("popstate", () => {
    push(BACK, 0, 0);
    history.pushState({ pelvar: 1 }, "");
  });

  // Away: the tab hidden, or a phone held upright under the notice.  The
  // game hears one background event as it goes away (it stops its clock
  // and its sound, and a finger on the glass is let go) and one foreground
  // event when it is back, so it takes no input meanwhile and goes on from
  // where it stood.
  let away = false, frameWaiter = null;
  function wake() { if (frameWaiter) frameWaiter(); }
  function setAway() {
    const now = document.hidden || !turn.hidden;
    if (now === away) return;
    away = now;
    if (away) {
      mouseDown = false;
      touchId = null;
      push(HIDDEN, 0, 0);
    } else {
      push(SHOWN, 0, 0);
    }
    // A hidden page gets no animation frames: wake the loop so that it hears
    // this now, before a browser that may close the tab unasked gets to.
    wake();
  }
  document.addEventListener("visibilitychange", () => {
    if (document.hidden) {
      if (audio.ctx) audio.ctx.suspend();
    } else if (audio.ctx && audio.unlocked) {
      audio.ctx.resume();
    }
    setAway();
  });
  // Turned round: the notice comes or goes at once; the canvas follows at
  // the game's next frame, as before.
  window.addEventListener("resize", showTurnNotice);
  // A page being put away or closed is a hidden one too (some browsers send
  // no visibilitychange before it).
  window.addEventListener("pagehide", () => {
    if (!away) {
      away = true;
      push(HIDDEN, 0, 0);
      wake();
    }
  });
  window.addEventListener("pageshow", (e) => { if (e.persisted) setAway(); });
  // The game's frame loop awaits this: the next animation frame, or a tenth
  // of a second while the page is hidden (the host queue still drains).
  W.nextFrame = function () {
    return new Promise((resolve) => {
      let done = false;
      const go = () => { if (!done) { done = true; frameWaiter = null; resolve(); } };
      frameWaiter = go;
      if (document.hidden) setTimeout(go, 100);
      else requestAnimationFrame(go);
    });
  };
  // The developer probe (web/probe.cpp): where the buttons of the screen are.
  W.probe = function () {
    return Module && Module._pelvar_web_probe ? JSON.parse(Module.UTF8ToString(Module._pelvar_web_probe())) : null;
  };
  W.audioState = () => (audio.ctx ? audio.ctx.state : "none");

  // ---- payments: one request per buy button pressed ------------------------
  // The game asks for coin pack `pack` through share(); the page's hook gets
  // a payment object of its own for that request and settles it once: paid
  // credits the pack's coins (once, whatever the hook calls afterwards),
  // cancelled or failed credits nothing.  A result no request asked for, a
  // second result for the same request and a hook that throws credit
  // nothing either, each with a line in the console.
  const payments = { next: 1, open: new Map() };
  const PAY_RESULT = 1;  // page message code: a paid coin pack (web/main.cpp)
  function askPayment(hook, pack) {
    const id = payments.next++;
    let settled = false;
    const settle = (paid, why) => {
      if (settled) {
        console.warn("pelvar: payment " + id + " for coin pack " + pack + " was settled already; " +
                     (paid ? "this result credits nothing" : "ignored"));
        return false;
      }
      settled = true;
      payments.open.delete(id);
      if (paid) {
        console.log("[web] payment " + id + " for coin pack " + pack + " paid");
        push(PAGE, PAY_RESULT, pack);
        // The credit is written at once, even in a hidden tab that the
        // browser may close before its next timer.
        if (document.hidden) wake();
      } else {
        console.log("[web] payment " + id + " for coin pack " + pack + " not paid (" + why + "): nothing credited");
      }
      return true;
    };
    const payment = {
      pack, id,
      paid: () => settle(true),
      cancelled: () => settle(false, "cancelled"),
      failed: (why) => settle(false, "failed" + (why ? ": " + why : "")),
      // The older form: payResult(pack) for the pack this request is for.
      payResult: (p) => {
        if (Number(p) !== pack) {
          console.warn("pelvar: payment " + id + " is for coin pack " + pack + ", not " + p + ": nothing credited");
          return false;
        }
        return settle(true);
      },
    };
    payments.open.set(id, payment);
    try {
      const answer = hook.share(pack, payment);
      // A hook that answers with a promise: its rejection is a failed payment.
      if (answer && typeof answer.then === "function")
        answer.then(null, (e) => settle(false, "failed: " + e));
    } catch (e) {
      console.error("pelvar: the page's host hook share failed: " + e);
      if (!settled) settle(false, "failed: the hook threw");
    }
  }
  // The older form, for a page that reports on PelvarWeb itself: settles the
  // oldest open request for that pack; with none open it credits nothing.
  W.payResult = function (pack) {
    for (const payment of payments.open.values())
      if (payment.pack === Number(pack)) return payment.paid();
    console.warn("pelvar: a payment result for coin pack " + pack + " that no purchase asked for: nothing credited");
    return false;
  };
  W.openPayments = () => Array.from(payments.open.values(), (p) => ({ id: p.id, pack: p.pack }));

  W.hostCall = function (name, argument) {
    const h = window.pelvarHost;
    if (!h || typeof h[name] !== "function") return false;
    if (name === "share") {
      askPayment(h, argument | 0);
      return true;
    }
    try {
      h[name](W);
    } catch (e) {
      console.error("pelvar: the page's host hook " + name + " failed: " + e);
    }
    return true;
  };

  // ---- sound: Web Audio, started by the first tap --------------------------
  const audio = { ctx: null, unlocked: false, bytes: new Map(), buffers: new Map(), music: null,
                  effects: new Map(), nextId: 1 };
  function unlockAudio() {
    if (audio.unlocked) return;
    const AC = window.AudioContext || window.webkitAudioContext;
    if (!AC) { audio.unlocked = true; return; }
    try { audio.ctx = audio.ctx || new AC(); } catch (e) { audio.unlocked = true; return; }
    audio.unlocked = true;
    if (!document.hidden) audio.ctx.resume();
    const m = audio.music;
    if (m && !m.stopped) play(m);
  }
  function fetchBytes(path) {
    if (!audio.bytes.has(path)) {
      audio.bytes.set(path, fetch("content/" + path).then((r) => {
        if (!r.ok) throw new Error(r.status + " " + r.statusText);
        return r.arrayBuffer();
      }));
    }
    return audio.bytes.get(path);
  }
  function bufferOf(path) {
    if (!audio.buffers.has(path)) {
      const p = fetchBytes(path).then((b) => audio.ctx.decodeAudioData(b.slice(0)));
      p.catch((e) => console.error("pelvar: sound " + path + " cannot play: " + e));
      audio.buffers.set(path, p);
    }
    return audio.buffers.get(path);
  }
  function begin(v) {
    const ctx = audio.ctx, src = ctx.createBufferSource();
    src.buffer = v.buffer;
    src.loop = v.loop;
    src.connect(ctx.destination);
    const offset = v.loop ? v.offset % v.buffer.duration : v.offset;
    if (offset >= v.buffer.duration) { v.done = true; return; }
    src.start(0, offset);
    v.startedAt = ctx.currentTime - offset;
    v.source = src;
    src.onended = () => {
      if (v.source !== src) return;
      v.source = null;
      v.done = true;
      if (v.id) audio.effects.delete(v.id);
    };
  }
  function halt(v) {
    if (!v.source) return;
    v.source.onended = null;
    try { v.source.stop(); } catch (e) { /* never started */ }
    v.source = null;
  }
  function play(v) {
    if (!audio.ctx) return;  // music waits for the first tap
    const asked = audio.ctx.currentTime;
    bufferOf(v.path).then((buffer) => {
      if (v.stopped || v.source || v.done) return;
      // An effect that would come more than a second late is dropped.
      if (!v.loop && v.id && audio.ctx.currentTime - asked > 1) { audio.effects.delete(v.id); return; }
      v.buffer = buffer;
      if (!v.paused) begin(v);
    }, () => {});
  }
  function pause(v) {
    if (v.paused) return;
    v.paused = true;
    if (v.source) { v.offset = audio.ctx.currentTime - v.startedAt; halt(v); }
  }
  function resume(v) {
    if (!v.paused) return;
    v.paused = false;
    if (v.buffer) begin(v); else play(v);
  }
  function stop(v) { v.stopped = true; halt(v); }
  const voice = (path, loop) => ({ path, loop, offset: 0, paused: false, stopped: false, done: false,
                                   buffer: null, source: null, startedAt: 0, id: 0 });
  W.audio = {
    playMusic(path, loop) {
      if (audio.music) stop(audio.music);
      audio.music = voice(path, loop);
      play(audio.music);
    },
    musicOp(op) {
      const m = audio.music;
      if (!m) return;
      if (op === 0) { stop(m); audio.music = null; } else if (op === 1) pause(m); else resume(m);
    },
    // True while music is coming out of the speakers (decoded and started).
    musicSounding() {
      const m = audio.music;
      return !!m && !!m.source && !!audio.ctx && audio.ctx.state === "running";
    },
    isMusicPlaying() {
      const m = audio.music;
      return !!m && !m.stopped && !m.paused && !m.done;
    },
    playEffect(path, loop) {
      if (!audio.ctx) return 0;  // before the first tap nothing can sound
      const v = voice(path, loop);
      v.id = audio.nextId++;
      audio.effects.set(v.id, v);
      play(v);
      return v.id;
    },
    effectOp(op, id) {
      const list = id < 0 ? Array.from(audio.effects.values()) : [audio.effects.get(id)].filter(Boolean);
      for (const v of list) {
        if (op === 0) { stop(v); audio.effects.delete(v.id); } else if (op === 1) pause(v); else resume(v);
      }
    },
    preload(path) {
      if (audio.ctx) bufferOf(path); else fetchBytes(path).catch(() => {});
    },
    end() {
      W.audio.effectOp(0, -1);
      W.audio.musicOp(0);
      audio.buffers.clear();
      audio.bytes.clear();
    },
  };

  // ---- content: packages downloaded into the game's file system ------------
  let manifest = null, Module = null, fsReady = false;
  const pending = new Map();  // full path -> package
  let packages = [];
  let waiting = 0;
  function showBar(text, fraction, first) {
    loadingText.textContent = text;
    barFill.style.width = Math.round(100 * Math.max(0, Math.min(1, fraction))) + "%";
    loading.classList.toggle("first", !!first);
    loading.hidden = false;
  }
  function hideBar() { loading.hidden = true; }

  async function download(p) {
    for (let attempt = 0; ; ++attempt) {
      try {
        const r = await fetch(p.url);
        if (!r.ok) throw new Error("HTTP " + r.status);
        const data = new Uint8Array(p.bytes);
        let got = 0;
        const reader = r.body.getReader();
        for (;;) {
          const { done, value } = await reader.read();
          if (done) break;
          if (got + value.length > data.length) throw new Error("longer than its manifest says");
          data.set(value, got);
          got += value.length;
          p.received = got;
          if (p.onProgress) p.onProgress();
        }
        if (got !== p.bytes) throw new Error("cut short at " + got + " of " + p.bytes + " bytes");
        return data;
      } catch (e) {
        if (attempt >= 3) throw new Error(p.name + ": " + e.message);
        await new Promise((res) => setTimeout(res, 500 * (attempt + 1)));
      }
    }
  }
  function install(p, data) {
    const FS = Module.FS;
    for (const [rel, offset, size] of p.files) {
      const full = manifest.root + "/" + rel;
      FS.mkdirTree(full.substring(0, full.lastIndexOf("/")));
      FS.writeFile(full, data.subarray(offset, offset + size));
      pending.delete(full);
    }
    p.installed = true;
    W.bytes[p.first ? "title" : "later"] += p.bytes;
    console.log("[web] package " + p.name + " ready (" + p.files.length + " files, " + p.bytes + " bytes) at " +
                Math.round(performance.now() - started) + " ms");
  }
  function start(p) {
    if (!p.promise) {
      p.received = 0;
      p.promise = download(p).then((data) => {
        if (fsReady) install(p, data); else p.data = data;
      });
      p.promise.catch((e) => W.fail("pelvar could not download its pictures (" + e.message +
                                    "). Check the connection and reload the page."));
    }
    return p.promise;
  }
  W.isPending = (path) => pending.has(path);
  W.waitFor = async function (path) {
    const p = pending.get(path);
    if (!p) return true;
    ++waiting;
    const group = packages.filter((q) => q.group === p.group);
    const update = () => {
      const total = group.reduce((s, q) => s + q.bytes, 0), got = group.reduce((s, q) => s + (q.received || 0), 0);
      const names = { menus: "the menus", story: "the story", effects: "the effects" };
      const name = names[p.group] || p.group.replace(/^chapter(\d)$/, "chapter $1");
      showBar("Loading " + name + "…", got / total, false);
    };
    group.forEach((q) => { q.onProgress = update; });
    update();
    try {
      await Promise.all(group.map(start));
    } catch (e) {
      return false;
    } finally {
      if (--waiting === 0) hideBar();
    }
    return !pending.has(path);
  };
  async function loadLater() {
    for (const p of packages) {
      if (p.first) continue;
      try { await start(p); } catch (e) { return; }
    }
    W.times.allContent = performance.now() - started;
    console.log("[web] all content ready at " + Math.round(W.times.allContent) + " ms");
  }
  W.firstFrameDrawn = function () {
    W.times.firstFrame = performance.now() - started;
    hideBar();
    console.log("[web] first frame at " + Math.round(W.times.firstFrame) + " ms");
    loadLater();
  };

  // As the game decides it: a language the player chose is kept in the
  // settings ("LANGUAGE", "en" or "zh"); without one a Chinese browser plays
  // in Chinese and any other in English.
  function playerLanguage() {
    try {
      const kept = window.localStorage.getItem("pelvar.settings") || "";
      const m = /\n3\tLANGUAGE\t([a-z]+)\n/.exec(kept);
      if (m) return m[1] === "en" ? "en" : "";
    } catch (e) { /* no storage: the browser's language */ }
    return W.browserLanguage() === "zh" ? "" : "en";
  }
  W.browserLanguage = function () {
    const code = String(navigator.language || "").toLowerCase().split(/[-_]/)[0];
    return code || "zh";
  };

  function hasWebGL() {
    try {
      const c = document.createElement("canvas");
      return !!(window.WebGLRenderingContext && (c.getContext("webgl") || c.getContext("experimental-webgl")));
    } catch (e) {
      return false;
    }
  }

  async function boot() {
    if (!hasWebGL()) {
      W.fail("This browser has no WebGL, which pelvar needs to draw. Turn on hardware acceleration " +
             "or try another browser.");
      return;
    }
    W.layout();
    showBar("Loading pelvar…", 0, true);
    try {
      const r = await fetch("content/manifest.json");
      if (!r.ok) throw new Error("HTTP " + r.status);
      manifest = await r.json();
    } catch (e) {
      W.fail("pelvar could not download its content list (" + e.message + "). Reload the page.");
      return;
    }
    // Ratio over 1.25: the high-resolution pictures, where there are any.
    const set = (window.devicePixelRatio || 1) > 1.25 ? "hd" : "sd";
    packages = manifest.packages.filter((p) => p.set === "all" || p.set === set);
    // The title's pictures in the player's language come before the first
    // frame too: the language kept in the settings, else the browser's.
    const lang = playerLanguage();
    for (const p of packages) if (p.group === "title" && p.lang && p.lang === lang) p.first = true;
    for (const p of packages)
      for (const f of p.files) pending.set(manifest.root + "/" + f[0], p);
    const first = packages.filter((p) => p.first);
    const total = first.reduce((s, p) => s + p.bytes, 0);
    const progress = () => showBar("Loading pelvar…", first.reduce((s, p) => s + (p.received || 0), 0) / total, true);
    first.forEach((p) => { p.onProgress = progress; });
    const firstReady = Promise.all(first.map(start));

    Module = window.Module = {
      canvas: canvas,
      print: (t) => console.log(t),
      printErr: (t) => console.log(t),
      preRun: [() => {
        Module.addRunDependency("pelvar-title");
        firstReady.then(() => {
          fsReady = true;
          for (const p of packages) if (p.data) { install(p, p.data); p.data = null; }
          Module.removeRunDependency("pelvar-title");
        }, () => {});
      }],
      onAbort: (what) => W.fail("pelvar stopped: " + what),
    };
    const s = document.createElement("script");
    s.src = "pelvar.js";
    s.onerror = () => W.fail("pelvar could not download its code. Reload the page.");
    document.body.appendChild(s);
  }
  boot();
  return W;
})();
