// The page keeps the scissor box and the blend state it set, and answers queries for them
// itself. Chromium asks its graphics process for these, which waits for every draw the frame
// has sent before answering; the UI layer reads all seven to restore them after drawing, so
// each frame waited for the whole scene to be drawn before the UI could be sent (most of the
// page's frame on a software renderer). The first query of each still asks the browser.
(function () {
  if (typeof WebGL2RenderingContext === "undefined") return;
  var gl = WebGL2RenderingContext.prototype;
  var kept = function (context) { return context.ironhouseKept || (context.ironhouseKept = new Map()); };
  function keep(method, store) {
    var set = gl[method];
    gl[method] = function () {
      store(kept(this), arguments);
      return set.apply(this, arguments);
    };
  }
  keep("scissor", function (k, a) { k.set(gl.SCISSOR_BOX, new Int32Array([a[0], a[1], a[2], a[3]])); });
  keep("blendFunc", function (k, a) {
    k.set(gl.BLEND_SRC_RGB, a[0]); k.set(gl.BLEND_SRC_ALPHA, a[0]);
    k.set(gl.BLEND_DST_RGB, a[1]); k.set(gl.BLEND_DST_ALPHA, a[1]);
  });
  keep("blendFuncSeparate", function (k, a) {
    k.set(gl.BLEND_SRC_RGB, a[0]); k.set(gl.BLEND_DST_RGB, a[1]);
    k.set(gl.BLEND_SRC_ALPHA, a[2]); k.set(gl.BLEND_DST_ALPHA, a[3]);
  });
  keep("blendEquation", function (k, a) { k.set(gl.BLEND_EQUATION_RGB, a[0]); k.set(gl.BLEND_EQUATION_ALPHA, a[0]); });
  keep("blendEquationSeparate", function (k, a) { k.set(gl.BLEND_EQUATION_RGB, a[0]); k.set(gl.BLEND_EQUATION_ALPHA, a[1]); });
  var answered = [gl.SCISSOR_BOX, gl.BLEND_SRC_RGB, gl.BLEND_DST_RGB, gl.BLEND_SRC_ALPHA, gl.BLEND_DST_ALPHA,
                  gl.BLEND_EQUATION_RGB, gl.BLEND_EQUATION_ALPHA];
  var ask = gl.getParameter;
  gl.getParameter = function (name) {
    if (answered.indexOf(name) < 0) return ask.call(this, name);
    var k = kept(this);
    if (!k.has(name)) k.set(name, ask.call(this, name));
    var value = k.get(name);
    return value instanceof Int32Array ? new Int32Array(value) : value;
  };
})();
