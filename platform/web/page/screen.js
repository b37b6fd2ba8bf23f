// How the page puts the game's frames on its canvas. With WebGL 2 on a graphics card the rows that
// changed go up into a texture straight from the module's memory, in the game's own byte order
// (B, G, R, A), and the texture is drawn with its channels put in place: nothing on the page's
// thread passes over the pixels. Elsewhere a 2D canvas takes image data (R, G, B, A), which the
// module makes: where there is no WebGL 2, where it cannot draw, and where it is drawn by the
// processor (a software renderer such as SwiftShader, which browsers use without a graphics card:
// there each frame's upload and drawing cost several times what the 2D canvas costs).
'use strict';

// The two byte orders a screen takes (platform/web/PageImports.h).
const vantorelScreenOrder = { rgba: 0, bgra: 1 };

// The screen of `canvas`: { canvas, order, show(heap, address, width, height, spans) } shows the
// rows of a frame of width x height pixels at `address` in the module's memory (rows width x 4
// bytes apart, in `order`) that `spans` names (first row, row past the last, for each span), the
// canvas made that size first. lost() is called whenever the canvas has lost what it showed: the
// next frame must come whole.
function vantorelScreen(canvas, lost) {
  if (!window.WebGL2RenderingContext) return imageScreen(canvas, lost);
  const gl = textureScreen(canvas, lost);
  if (gl) return gl;
  // A canvas asked for a WebGL context may give no other: a fresh one stands in for it.
  const fresh = canvas.cloneNode(false);
  canvas.replaceWith(fresh);
  return imageScreen(fresh, lost);
}

function imageScreen(canvas, lost) {
  const drawing = canvas.getContext('2d', { alpha: false });
  canvas.addEventListener('contextlost', lost);
  let image = null;
  return {
    canvas,
    order: vantorelScreenOrder.rgba,
    show(heap, rgba, width, height, spans) {
      fitCanvas(canvas, width, height);
      if (!image || image.data.buffer !== heap.buffer || image.data.byteOffset !== rgba || image.width !== width ||
          image.height !== height)
        image = new ImageData(new Uint8ClampedArray(heap.buffer, rgba, width * height * 4), width, height);
      for (let i = 0; i < spans.length; i += 2)
        drawing.putImageData(image, 0, 0, 0, spans[i], width, spans[i + 1] - spans[i]);
    },
  };
}

function fitCanvas(canvas, width, height) {
  if (canvas.width === width && canvas.height === height) return;
  canvas.width = width;
  canvas.height = height;
}

// The texture holds the frame as the game's memory does, row 0 at the top: each fragment reads its
// own texel, whole numbers throughout, so every pixel comes out as the game drew it.
const textureVertices = `#version 300 es
void main() {
  // One triangle over the whole viewport.
  vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1)) - 1.0;
  gl_Position = vec4(corner, 0.0, 1.0);
}`;
const textureFragments = `#version 300 es
precision highp float;
uniform highp sampler2D frame;
uniform int bottom;
out vec4 colour;
void main() {
  ivec2 at = ivec2(gl_FragCoord.xy);
  vec4 bgra = texelFetch(frame, ivec2(at.x, bottom - at.y), 0);
  colour = vec4(bgra.b, bgra.g, bgra.r, 1.0);
}`;

// Whether the renderer says it is one that draws on the processor. A browser that does not say
// which renderer it has is taken at its word that WebGL is there to be used.
function drawnBySoftware(gl) {
  const names = gl.getExtension('WEBGL_debug_renderer_info');
  const renderer = names ? String(gl.getParameter(names.UNMASKED_RENDERER_WEBGL)) : '';
  return /SwiftShader|llvmpipe|softpipe|Software|Basic Render/i.test(renderer);
}

function textureScreen(canvas, lost) {
  const gl = canvas.getContext('webgl2', { alpha: false, antialias: false, depth: false, stencil: false,
    preserveDrawingBuffer: false });
  if (!gl) return null;
  if (drawnBySoftware(gl)) {
    const release = gl.getExtension('WEBGL_lose_context');
    if (release) release.loseContext();  // its memory goes now, not when the canvas is collected
    return null;
  }
  let parts = null;  // the program and texture, made again after a lost context comes back
  let width = 0;
  let height = 0;

  function make() {
    const program = gl.createProgram();
    for (const [type, source] of [[gl.VERTEX_SHADER, textureVertices], [gl.FRAGMENT_SHADER, textureFragments]]) {
      const shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      gl.attachShader(program, shader);
    }
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
    gl.useProgram(program);
    gl.uniform1i(gl.getUniformLocation(program, 'frame'), 0);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
    gl.bindVertexArray(gl.createVertexArray());
    width = 0;
    height = 0;
    return { bottom: gl.getUniformLocation(program, 'bottom'), texture: null };
  }

  parts = make();
  if (!parts) return null;
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();  // the browser may give it back
    parts = null;
    lost();
  });
  canvas.addEventListener('webglcontextrestored', () => {
    parts = make();
    lost();
  });

  return {
    canvas,
    order: vantorelScreenOrder.bgra,
    show(heap, bgra, w, h, spans) {
      fitCanvas(canvas, w, h);
      if (!parts || gl.isContextLost()) return;
      if (w !== width || h !== height) {
        // A texture of the frame's size; nothing in it until the whole frame comes up.
        if (parts.texture) gl.deleteTexture(parts.texture);
        parts.texture = gl.createTexture();
        gl.bindTexture(gl.TEXTURE_2D, parts.texture);
        gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, w, h);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
        gl.viewport(0, 0, w, h);
        gl.uniform1i(parts.bottom, h - 1);
        width = w;
        height = h;
      }
      for (let i = 0; i < spans.length; i += 2) {
        const first = spans[i];
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, first, w, spans[i + 1] - first, gl.RGBA, gl.UNSIGNED_BYTE, heap,
          bgra + first * w * 4);
      }
      gl.drawArrays(gl.TRIANGLES, 0, 3);
    },
  };
}
